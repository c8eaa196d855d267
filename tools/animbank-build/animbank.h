#pragma once
// Writes animation bank images from a text description (fixtures, sample
// data and tests).
//
// One directive per line, '#' starts a comment, fields are key=value:
//   categories N                         category count (default 1)
//   unchecked [extra N]                  write without loading it (fixtures of
//                                        bad banks), with extra storage N
//   skip N / raw N                       N skipped bytes / N bytes of raw block
//   rawtext TEXT                         TEXT and a zero into the raw block
//                                        (in order, from offset 0, before raw)
//   record NAME target=SEQ [data=canned start=T | data=move speed= phase= offset=]
//          [blend=] [curve=] [time=] [facing=]
//   seq KIND NAME [category=] [flags=] [entry=RECORD] [variant=LEADER]
//          [end=x,y,z] [endfacing=]     KIND: canned ball composite contact
//                                       phase move list camera, or a number
//   contact NAME [category=] [entry=RECORD] [end=x,y,z] frame= heading=
//          distance= low= high= centre= below= above= [clip=] [length=]
//                                       a contact set: the list NAME of the
//                                       composite NAME__CO of the canned
//                                       NAME__LO and NAME__HI, which meet the
//                                       ball at heights low and high (tag 27)
//                                       in the direction window (tag 21)
// and inside a sequence:
//   follow target=SEQ ...                the follow-on (fields as for record)
//   alias NAME[,NAME...]                 copies of the sequence under these
//                                        names, written after all others
//   branches REC[,REC...]                one branch group of bank records
//   tag ID V...                          field values after the id, in layout
//                                        order (a value with '.' is a float)
//   key clip= origin= first= end= low= limit= tail= flags= turn= speed=
//   span clip= mask= origin= start= end= rate=
//   ramp start= end= curve= x= z=
//   member SEQ [phase= speed=]           list, contact, composite, phase members
//   mgmember SEQ max= s0= p0= s1= p1= s2= p2=
//   params A B C D                       move group parameters
//   paired SEQ / ballkey time= end= value= x= y= z= flag=
//   camparams P1 P2 / camkey time= channel= event= in= out= tin= tout=
// The extra storage size is measured by loading the image once.
#include <cstdint>
#include <string>
#include <vector>

namespace animbank {

bool Build(const std::string& description, std::vector<std::uint8_t>* image, std::string* error);

}  // namespace animbank
